# Database file operations: save as, restore, rename, repair, password.
