# Loading a sales document from its sources and the payment dialog.
