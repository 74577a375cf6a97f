# The reporting core's record sources.
