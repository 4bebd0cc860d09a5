# The general case of regex.pl, loaded by it only when the arguments need it
# (text that is not plain ASCII, or a replacement with escapes, ${N} or
# $+{name}), and for a whole list (regex.pl --batch). Same arguments, output
# and exit statuses as regex.pl; both modes run the subroutines below.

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

# A result this large is no file name (the application refuses it too).
my $OUTPUT_LIMIT = 64 * 1024 * 1024;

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

# The expression and the replacement, from their bytes: a list of the
# compiled pattern, the replacement's pieces and the "g" switch; empty when
# the expression cannot be used.
sub prepare {
    my ($pattern_bytes, $replacement_bytes, $options) = @_;
    return () unless defined $options && $options =~ /\A(?:g?i?)\z/;
    my $pattern = text_from_bytes($pattern_bytes);
    my $regex = eval { index($options, 'i') >= 0 ? qr/$pattern/ui : qr/$pattern/u };
    return () unless defined $regex;
    return ($regex, parse_replacement(text_from_bytes($replacement_bytes)), index($options, 'g') >= 0);
}

# The replacement as a list of pieces: [text => literal], [group => number],
# [named => name] and [case => one of u l U L E].
sub parse_replacement {
    my ($replacement) = @_;
    my @pieces;
    my $add_literal = sub {
        my ($literal) = @_;
        if (@pieces && $pieces[-1][0] eq 'text') {
            $pieces[-1][1] .= $literal;
        } else {
            push @pieces, [ text => $literal ];
        }
    };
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
        if    (defined $1) { $add_literal->($1) }
        elsif (defined $2) { push @pieces, [ case => $2 ] }
        elsif (defined $3) { push @pieces, [ group => $3 ] }
        elsif (defined $4) { push @pieces, [ group => $4 ] }
        elsif (defined $5) { push @pieces, [ group => 0 ] }
        elsif (defined $6) { push @pieces, [ named => $6 ] }
        else               { $add_literal->($7) }
    }
    return \@pieces;
}

# The replacement for the match just made in $text. \U and \L last until \E
# or the end; \u and \l act on the next character that is produced. Uses no
# regular expression, so the caller's match variables stay as they are.
sub expand {
    my ($pieces, $text) = @_;
    my $out = '';
    my $mode = '';
    my $next = '';
    for my $piece (@$pieces) {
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

# The pieces as a flat list of literal text and group numbers, alternating
# and starting with text, when they hold nothing else; undef otherwise.
sub flat_pieces {
    my ($pieces) = @_;
    my @flat = ('');
    for my $piece (@$pieces) {
        my ($kind, $value) = @$piece;
        if ($kind eq 'text') {
            $flat[-1] .= $value;
        } elsif ($kind eq 'group') {
            push @flat, $value, '';
        } else {
            return undef;
        }
    }
    return \@flat;
}

# One text's bytes through a prepared expression: the new bytes, or undef
# when the result passes the output limit. Written out for speed: it runs
# once for every row of a list.
sub replace_bytes {
    my ($bytes, $regex, $pieces, $global, $flat) = @_;
    my $text = $bytes;
    if ($text =~ /[\x80-\xFF]/) {
        $text = text_from_bytes($text);
    } else {
        utf8::upgrade($text);
    }
    my $result = '';
    my $copied = 0;
    while ($text =~ /$regex/g) {
        $result .= substr($text, $copied, $-[0] - $copied);
        if ($flat) {
            $result .= $flat->[0];
            for (my $i = 1; $i < @$flat; $i += 2) {
                my $group = $flat->[$i];
                $result .= substr($text, $-[$group], $+[$group] - $-[$group]) if defined $-[$group];
                $result .= $flat->[$i + 1];
            }
        } else {
            $result .= expand($pieces, $text);
        }
        $copied = $+[0];
        last unless $global;
    }
    $result .= substr($text, $copied);
    if ($result =~ /[\x{DC80}-\x{DCFF}]/) {
        $result = bytes_from_text($result);
    } else {
        utf8::encode($result);
    }
    return length($result) > $OUTPUT_LIMIT ? undef : $result;
}

# A whole list, one text after another, on standard input and output. Every
# field ends with a NUL byte, which no name, pattern or replacement holds
# (the application never sends one), so every other byte passes as it is:
#
#   out: "velno-regex-batch 1\0"       (at once: this script knows the mode)
#   in:  PATTERN REPLACEMENT OPTIONS FLUSH   (four fields)
#   out: "+\0" the expression can be used; "-\0" it cannot, and the end
#   in:  TEXT                           (one field per text, to the end of input)
#   out: "+" NEW-TEXT "\0", or "-\0" when this text is rejected
#
# With FLUSH "1" each answer is written as soon as it is made, so that the
# caller can tell which text is taking long; otherwise answers are gathered
# and written when the input runs dry, every 20 ms, or every 16 KiB, which
# costs a third less.
sub batch {
    binmode STDIN;
    binmode STDOUT;
    $| = 1;
    print "velno-regex-batch 1\0";
    my $input = '';
    my $offset = 0;
    my $field = sub {
        while (1) {
            my $end = index($input, "\0", $offset);
            if ($end >= 0) {
                my $bytes = substr($input, $offset, $end - $offset);
                $offset = $end + 1;
                return $bytes;
            }
            return undef unless @_ && $_[0]->();
            substr($input, 0, $offset, '');
            $offset = 0;
            return undef unless sysread(STDIN, $input, 65536, length $input);
        }
    };
    my @header = map { $field->(sub { 1 }) } 1 .. 4;
    exit 2 if grep { !defined } @header;
    my ($regex, $pieces, $global) = prepare(@header[0 .. 2]);
    unless (defined $regex) {
        print "-\0";
        exit 0;
    }
    print "+\0";
    my $each = $header[3] eq '1';
    my $flat = flat_pieces($pieces);
    my $clock = eval { require Time::HiRes; \&Time::HiRes::time };
    my $output = '';
    my $flushed = $clock ? $clock->() : 0;
    my $flush = sub {
        while (length $output) {
            my $wrote = syswrite(STDOUT, $output);
            exit 2 unless defined $wrote;
            substr($output, 0, $wrote, '');
        }
        $flushed = $clock->() if $clock;
        return 1;
    };
    my $answer = sub {
        $output .= $_[0];
        if ($each || length($output) >= 16384) {
            $flush->();
        } elsif ($clock && $clock->() - $flushed >= 0.02) {
            $flush->();
        }
    };
    # A text on which Perl dies (deep recursion in the pattern, say) is
    # rejected, and the next one goes on; one eval for the list, not one for
    # each text.
    until (
        eval {
            while (defined(my $bytes = $field->($flush))) {
                my $out = replace_bytes($bytes, $regex, $pieces, $global, $flat);
                $answer->(defined $out && index($out, "\0") < 0 ? "+$out\0" : "-\0");
            }
            1;
        }
        )
    {
        $answer->("-\0");
    }
    $flush->();
    exit 0;
}

batch() if @ARGV == 1 && $ARGV[0] eq '--batch';

exit 2 unless @ARGV == 4;
my ($regex, $pieces, $global) = prepare(@ARGV[1 .. 3]);
exit 2 unless defined $regex;
my $out = replace_bytes($ARGV[0], $regex, $pieces, $global, flat_pieces($pieces));
exit 2 unless defined $out;
print $out;
exit 0;
