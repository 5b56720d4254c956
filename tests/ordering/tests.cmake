# Tests of src/ordering/.
