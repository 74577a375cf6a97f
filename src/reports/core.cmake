# The reporting core's sources.
