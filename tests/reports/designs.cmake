# Tests of the report designs and their fields.
