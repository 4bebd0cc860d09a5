#!/usr/bin/perl
# Checks a manual page against its program: every method, command, option
# and KEY word that "PROGRAM --help" lists (as velno-cli-words.awk reads it)
# is set in bold somewhere in the page, and "man --warnings" finds nothing
# to say about the page.
# Usage: manual_check.pl PAGE WORDS_AWK PROGRAM
use strict;
use warnings;

my ($page, $words_awk, $program) = @ARGV;
die "usage: manual_check.pl PAGE WORDS_AWK PROGRAM\n" unless defined $program;

sub output_of {
    open(my $pipe, '-|', @_) or die "cannot run $_[0]: $!\n";
    local $/;
    my $text = <$pipe> // '';
    close($pipe);
    return $text;
}

my %listed;
for (split /\n/, output_of('sh', '-c', 'exec "$0" --help | awk -f "$1"', $program, $words_awk)) {
    my @fields = split / /;
    $listed{$fields[-1]} = 1 if $fields[0] =~ /^(method|option|key)$/;
}
die "no word found in the output of $program --help\n" unless %listed;

# grotty's overstrike shows bold as "c\bc"; lines are long and unhyphenated
# so that no word is broken.
my $rendered = output_of('groff', '-man', '-Tascii', '-P-c', '-rLL=2000n', '-rHY=0', $page);
my $bold = '';
while ($rendered =~ /\G(?:(.)\x08(.)|(.))/gs) {
    $bold .= (defined $1 && $1 eq $2) ? $1 : ' ';
}
my %in_bold = map { $_ => 1 } $bold =~ /-{0,2}[A-Za-z0-9][A-Za-z0-9_-]*/g;

my @missing = sort grep { !$in_bold{$_} } keys %listed;
my $failed = 0;
if (@missing) {
    print "$page lacks, in bold, what $program --help lists: @missing\n";
    $failed = 1;
}
my $warnings = output_of('sh', '-c', 'man --warnings -l "$0" 2>&1 >/dev/null', $page);
if ($warnings ne '') {
    print "man --warnings -l $page:\n$warnings";
    $failed = 1;
}
print "$page: ", scalar(keys %listed), " words of --help, all in bold\n" unless $failed;
exit $failed;
