# help2man fills the example commands into one paragraph: keep one a line.
/^\.SH EXAMPLES$/,/^\.\(PP\|SH\) /{
/^\.IP$/a\
.nf
/^\.PP$/i\
.fi
}
# "Exit status: ..." closes --help: a section of its own, not part of EXAMPLES.
/^\.PP$/{
N
s/^\.PP\nExit status: */.SH "EXIT STATUS"\n/
}
