# Printing 100 invoices and a 500-page report to the file printer.
