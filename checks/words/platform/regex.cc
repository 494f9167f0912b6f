// Regular expressions over RE2 (to come with the matchers).
