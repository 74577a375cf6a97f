# Tests of the rich-text editor, the footers and the wizards.
