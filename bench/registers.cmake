# Deleting the largest sales register with the register wizard.
