# Tests of the reporting core.
