# Tests of src/app/.
