# Tests of the style and margins editors and the export dialog.
