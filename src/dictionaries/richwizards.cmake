# The rich-text editor, the document footers and the price and VAT rate wizards.
