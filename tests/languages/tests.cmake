# Tests of src/languages/.
