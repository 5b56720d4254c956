# Tests of src/search/.
