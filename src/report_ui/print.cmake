# The print dialog, the print run and the print preview.
