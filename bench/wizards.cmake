# The price and VAT rate change wizards.
