# Exporting a 500-page report in each format.
