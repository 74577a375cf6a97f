# Start-up and how cost grows with the database's size.
