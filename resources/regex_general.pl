# The general case of regex.pl, loaded by it only when the arguments need it
# (text that is not plain ASCII, or a replacement with escapes, ${N} or
# $+{name}). Same arguments, output and exit statuses as regex.pl.

# Text arrives and leaves as bytes that need not be UTF-8 (file names).
# Well-formed UTF-8 becomes characters, so "." is one character and "i"
# folds any letter; every other byte becomes one of the characters
# U+DC80..U+DCFF and is written back as that same byte, so nothing is lost.
# Perl's own utf8::decode is too lenient to decide this alone: it takes
# encoded surrogates, which are not UTF-8.
my $WELL_FORMED = qr/(?:[\x00-\x7F]
    | [\xC2-\xDF][\x80-\xBF]
    | \xE0[\xA0-\xBF][\x80-\xBF]
    | [\xE1-\xEC\xEE\xEF][\x80-\xBF]{2}
    | \xED[\x80-\x9F][\x80-\xBF]
    | \xF0[\x90-\xBF][\x80-\xBF]{2}
    | [\xF1-\xF3][\x80-\xBF]{3}
    | \xF4[\x80-\x8F][\x80-\xBF]{2})+/x;

sub text_from_bytes {
    my ($bytes) = @_;
    my $text = '';
    while ($bytes =~ /\G(?:($WELL_FORMED)|(.))/gs) {
        if (defined $1) {
            my $run = $1;
            utf8::decode($run);
            $text .= $run;
        } else {
            $text .= chr(0xDC00 + ord $2);
        }
    }
    # Character semantics for case mapping and matching even when the text
    # is plain ASCII or Latin-1.
    utf8::upgrade($text);
    return $text;
}

sub bytes_from_text {
    my ($text) = @_;
    my $bytes = '';
    while ($text =~ /\G(?:([^\x{DC80}-\x{DCFF}]+)|(.))/gs) {
        if (defined $1) {
            my $run = $1;
            utf8::encode($run);
            $bytes .= $run;
        } else {
            $bytes .= chr(ord($2) - 0xDC00);
        }
    }
    return $bytes;
}

exit 2 unless @ARGV == 4;
my ($text, $pattern, $replacement) = map { text_from_bytes($_) } @ARGV[0 .. 2];
my $options = $ARGV[3];
exit 2 unless $options =~ /\A(?:g?i?)\z/;
my $global = index($options, 'g') >= 0;
my $fold = index($options, 'i') >= 0;

my $regex = eval { $fold ? qr/$pattern/ui : qr/$pattern/u };
exit 2 unless defined $regex;

# The replacement as a list of pieces: [text => literal], [group => number],
# [named => name] and [case => one of u l U L E].
my @pieces;

sub add_literal {
    my ($literal) = @_;
    if (@pieces && $pieces[-1][0] eq 'text') {
        $pieces[-1][1] .= $literal;
    } else {
        push @pieces, [ text => $literal ];
    }
}

while (
    $replacement =~ /\G(?:
          \\([\\\$])                  # 1: an escaped \ or $
        | \\([uUlLE])                 # 2: a case escape
        | \$([1-9][0-9]?)             # 3: $1 .. $99
        | \$\{([1-9][0-9]?)\}         # 4: ${1} .. ${99}
        | (\$&)                       # 5: the whole match
        | \$\+\{([^\W\d]\w*)\}        # 6: a named group
        | ([^\\\$]+|.)                # 7: anything else, literally
    )/gsx
    )
{
    if    (defined $1) { add_literal($1) }
    elsif (defined $2) { push @pieces, [ case => $2 ] }
    elsif (defined $3) { push @pieces, [ group => $3 ] }
    elsif (defined $4) { push @pieces, [ group => $4 ] }
    elsif (defined $5) { push @pieces, [ group => 0 ] }
    elsif (defined $6) { push @pieces, [ named => $6 ] }
    else               { add_literal($7) }
}

# The replacement for the match just made. \U and \L last until \E or the
# end; \u and \l act on the next character that is produced. Uses no regular
# expression, so the caller's match variables stay as they are.
sub expand {
    my $out = '';
    my $mode = '';
    my $next = '';
    for my $piece (@pieces) {
        my ($kind, $value) = @$piece;
        if ($kind eq 'case') {
            if ($value eq 'u' || $value eq 'l') {
                $next = $value;
            } elsif ($value eq 'E') {
                $mode = '';
            } else {
                $mode = $value;
            }
            next;
        }
        my $add;
        if ($kind eq 'text') {
            $add = $value;
        } elsif ($kind eq 'group') {
            $add = defined $-[$value] ? substr($text, $-[$value], $+[$value] - $-[$value]) : '';
        } else {
            $add = $+{$value};
        }
        next unless defined $add && length $add;
        $add = uc $add if $mode eq 'U';
        $add = lc $add if $mode eq 'L';
        if ($next ne '') {
            $add = $next eq 'u' ? ucfirst $add : lcfirst $add;
            $next = '';
        }
        $out .= $add;
    }
    return $out;
}

my $result = '';
my $copied = 0;
while ($text =~ /$regex/g) {
    $result .= substr($text, $copied, $-[0] - $copied) . expand();
    $copied = $+[0];
    last unless $global;
}
$result .= substr($text, $copied);

print bytes_from_text($result);
exit 0;
