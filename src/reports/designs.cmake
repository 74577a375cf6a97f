# The report designs (JSON, compiled in under ":/reports/") and the fields the print-out code fills.
