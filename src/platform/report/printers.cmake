# The printer seam: the printers the dialogs list and the device a job goes to.
