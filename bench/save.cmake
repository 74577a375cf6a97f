# Saving and opening a 50-line sales document.
