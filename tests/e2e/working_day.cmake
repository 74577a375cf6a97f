# The working day driven on the real windows.
