# Tests of the database file operations and their dialogs.
