#!/usr/bin/perl
# One regular-expression find and replace on one string:
#
#     regex.pl TEXT PATTERN REPLACEMENT OPTIONS
#
# OPTIONS is "", "g" (every match), "i" (ignore letter case) or "gi". Prints
# the new text with nothing added and exits 0; exits 2 when the pattern does
# not compile or the call is malformed.
#
# The replacement understands $1 to $99, ${1} to ${99}, $& (the whole match),
# $+{name}, the escapes \$ and \\, and the case escapes \u \l \U \L \E.
# Everything else in it is literal text.
#
# Nothing the user typed runs as code: the replacement is parsed here and
# never evaluated (no /e, and no string eval of anything that came in), and
# without "use re 'eval'" Perl itself refuses (?{ }) and (??{ }) in a
# pattern built at run time.
#
# Called this way, the script is started once per row, so it loads no module at
# all: Encode would cost about 16 ms a start, even strict almost 1 ms. Its
# own compile time is paid on every row too, about 15,000 instructions a
# line, so the common case is handled by the few lines below: every argument
# plain ASCII and a replacement of literal text, $1 to $99 and $&. Anything
# else runs the general code of regex_general.pl beside this file, which
# Perl compiles only when it is needed (with "do", as a module is loaded;
# nothing from the arguments is ever compiled). Both files are kept clean
# under "perl -Mstrict -c".

# Warnings would go to the application's terminal once per row.
$SIG{__WARN__} = sub { };

# "--batch" alone asks for a whole list through one process (described in
# regex_general.pl); a call of one text always has four arguments.
my $batch = @ARGV == 1 && $ARGV[0] eq '--batch';
exit 2 unless @ARGV == 4 || $batch;
if ($batch || grep({ /[\x80-\xFF]/ } @ARGV[0 .. 2]) || $ARGV[2] =~ /\\|\$[{+]/) {
    # The general code beside this script ends the process itself.
    my $general = $0;
    $general =~ s{[^/]*\z}{regex_general.pl};
    $general = "./$general" unless $general =~ m{\A/};
    do $general;
    exit 2;
}
my ($text, $pattern, $replacement, $options) = @ARGV;
exit 2 unless $options =~ /\A(?:g?i?)\z/;

# ASCII is UTF-8 as it stands; upgraded for character semantics, as below.
utf8::upgrade($text);
utf8::upgrade($pattern);
my $regex = eval { index($options, 'i') >= 0 ? qr/$pattern/ui : qr/$pattern/u };
exit 2 unless defined $regex;

# Literal text at even places, the group of a reference ("&": the whole
# match) at odd ones; a "$" before anything else is literal.
my @pieces = split /\$([1-9][0-9]?|&)/, $replacement, -1;
my $result = '';
my $copied = 0;
while ($text =~ /$regex/g) {
    $result .= substr($text, $copied, $-[0] - $copied);
    $copied = $+[0];
    for my $i (0 .. $#pieces) {
        my $group = $pieces[$i];
        if ($i % 2 == 0) {
            $result .= $group;
            next;
        }
        $group = 0 if $group eq '&';
        $result .= substr($text, $-[$group], $+[$group] - $-[$group]) if defined $-[$group];
    }
    last unless index($options, 'g') >= 0;
}
$result .= substr($text, $copied);
print $result;
exit 0;
