# Tests of src/dictionary/.
