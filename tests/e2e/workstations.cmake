# Two processes saving into one register.
