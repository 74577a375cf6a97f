# The style and margins editors and the export dialog.
