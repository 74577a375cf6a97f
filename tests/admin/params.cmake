# Tests of program parameters, company data and the sales registers.
