# Tests of the print dialog, the print run and the preview.
