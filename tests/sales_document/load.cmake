# Tests of the loaders and the payment dialog.
