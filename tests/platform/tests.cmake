# Tests of src/platform/.
