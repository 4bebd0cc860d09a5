# Reads the output of "velno-cli --help" and prints the words it offers, one
# a line, for the shell completions and the manual's test:
#   method NAME          a method or command ("replace", "undo")
#   arguments METHOD N   the number of words the method takes right after it
#   option NAME          an option anywhere in the text
#   value NAME           an option that takes the next word as its value
#   common NAME          an option for every method
#   for METHOD NAME      an option of one method or command
#   own COMMAND          a command that takes only its own options and no PATH
#   key OPTION WORD      a word that the option's KEY may be
# It reads the layout of --help: usage lines "velno-cli WORD [OPTION]...";
# method lines indented by two spaces, methods before a gap of two spaces
# and their options after it or on the deeper-indented lines below; option
# lines indented by two spaces beginning with "-"; a KEY's words listed
# after it, on its line and the deeper-indented lines below.

function options_of(text, owner,    rest, name, after) {
    rest = " " text
    while (match(rest, /[ [,(]--?[a-z][a-z0-9-]*/)) {
        name = substr(rest, RSTART + 1, RLENGTH - 1)
        rest = substr(rest, RSTART + RLENGTH)
        print "option " name
        if (owner == "") {
            print "common " name
        } else {
            for (m in group) print "for " m " " name
        }
        after = rest
        sub(/^[ ]+/, "", after)
        if (after ~ /^[A-Z][A-Z]*([ ,\]]|$)/) {
            print "value " name
            if (after ~ /^KEY/) keyed = name
        }
    }
}

function keys_of(text,    n, i, words) {
    n = split(text, words, /[ ,]+/)
    for (i = 1; i <= n; ++i) {
        if (words[i] ~ /^[a-z][a-z0-9-]*$/) print "key " keyed " " words[i]
    }
}

function end_group() {
    for (m in group) delete group[m]
    in_group = 0
    keyed = ""
}

/^[ ]*$/ { end_group(); next }

/velno-cli [a-z]/ {
    end_group()
    line = $0
    sub(/.*velno-cli /, "", line)
    word = line
    sub(/[^a-z0-9-].*/, "", word)
    print "method " word
    if (line !~ /\[OPTIONS\]/) print "own " word
    group[word] = 1
    options_of(substr(line, length(word) + 1), word)
    end_group()
    next
}

/^  -/ {
    end_group()
    options_of($0, "")
    if (keyed != "") {
        line = $0
        sub(/.*KEY/, "", line)
        keys_of(line)
    }
    next
}

/^  [a-z]/ {
    end_group()
    line = substr($0, 3)
    head = line
    tail = ""
    if (match(line, /  +/)) {
        head = substr(line, 1, RSTART - 1)
        tail = substr(line, RSTART)
    }
    n = split(head, words, /[ ,]+/)
    for (i = 1; i <= n; ++i) {
        if (words[i] ~ /^[a-z][a-z0-9-]*$/) {
            print "method " words[i]
            group[words[i]] = 1
            for (j = i + 1; j <= n && words[j] ~ /^[A-Z]+$/; ++j) {}
            print "arguments " words[i] " " (j - i - 1)
        }
    }
    in_group = 1
    options_of(tail, "method")
    next
}

/^   / {
    if (keyed != "") {
        keys_of($0)
    } else if (in_group) {
        options_of($0, "method")
    }
    next
}

{ end_group() }
