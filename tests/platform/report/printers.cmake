# Tests of the printer seam.
