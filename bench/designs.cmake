# The sales register report and one sales document to PDF.
