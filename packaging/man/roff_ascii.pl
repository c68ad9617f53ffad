#!/usr/bin/perl
# Makes a UTF-8 roff page ASCII: every other character becomes groff's \[uXXXX] escape, and a
# letter with accents gets its bare letter as the fallback that an ASCII terminal shows, so
# that Polish letters read in any locale and never vanish.
use strict;
use warnings;
use Unicode::Normalize qw(NFD);

binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';

my @lines = <STDIN>;
my %seen;
for (@lines) {
    $seen{$1} = 1 while /([^\x00-\x7F])/g;
}
my $fallbacks = '';
for my $char (sort keys %seen) {
    (my $bare = NFD($char)) =~ s/\p{Mn}//g;
    $fallbacks .= sprintf(".fchar \\[u%04X] %s\n", ord($char), $bare)
        if $bare ne $char && $bare =~ /^[\x21-\x7E]+$/;
}
for (@lines) {
    s/([^\x00-\x7F])/sprintf("\\[u%04X]", ord($1))/ge;
    print;
    print $fallbacks if /^\.TH /;
}
