# Sums up a CTest run as scripts/test shows it: one line for each test program, then each failure in full.
#
#   awk -v build=BUILD_DIR -f test_summary.awk CTEST_OUTPUT LAST_TEST_LOG
#
# CTEST_OUTPUT is what `ctest` printed (its "Start" and result lines give
# each test's status); LAST_TEST_LOG is its Testing/Temporary/LastTest.log,
# which holds each test's command and output. A test whose command is a
# program in BUILD_DIR counts for that program (raster_test); any other
# test (a CMake script, the compiler) counts under its own name. Tests
# that are neither passed nor skipped are failures: failed, timed out,
# crashed, not run.

function basename(path) {
    sub(/.*\//, "", path)
    return path
}

# The program a test counts for.
function programOf(name) {
    if (name in command && index(command[name], build "/") == 1) return basename(command[name])
    return name
}

# ------------------------------------------------ the ctest output, first
FNR == NR && /^ +Start +[0-9]+: / {
    line = $0
    sub(/^ +Start +/, "", line)
    number = line
    sub(/:.*/, "", number)
    sub(/^[0-9]+: /, "", line)
    started[number] = line
    next
}

FNR == NR && /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    line = $0
    sub(/^ *[0-9]+\/[0-9]+ Test +#/, "", line)
    number = line
    sub(/:.*/, "", number)
    name = started[number]
    rest = substr(line, length(number) + 3 + length(name))
    sub(/^ *\.*/, "", rest)
    sub(/^ *(\*\*\*)?/, "", rest)
    sub(/ +[0-9.]+ sec$/, "", rest)
    status[name] = rest
    order[++tests] = name
    next
}

FNR == NR { next }

# ------------------------------------------------ LastTest.log, second
/^[0-9]+\/[0-9]+ Testing: / {
    current = $0
    sub(/^[0-9]+\/[0-9]+ Testing: /, "", current)
    next
}

/^Command: "/ && current != "" {
    path = $0
    sub(/^Command: "/, "", path)
    sub(/".*/, "", path)
    command[current] = path
    whole[current] = $0
    sub(/^Command: /, "", whole[current])
    next
}

/^Output:$/ && current != "" {
    capturing = 1
    getline  # the rule of dashes under it
    next
}

/^<end of output>$/ {
    capturing = 0
    next
}

capturing && current in status && status[current] != "Passed" && status[current] != "Skipped" {
    output[current] = output[current] $0 "\n"
}

END {
    programs = 0
    for (i = 1; i <= tests; ++i) {
        name = order[i]
        program = programOf(name)
        if (!(program in seen)) {
            seen[program] = 1
            list[++programs] = program
        }
        if (status[name] == "Passed") ++passed[program]
        else if (status[name] == "Skipped") ++skipped[program]
        else {
            ++failed[program]
            failures[++failureCount] = name
        }
    }
    # Sorted by name, so that two runs list alike (insertion: a few dozen programs).
    for (i = 2; i <= programs; ++i) {
        held = list[i]
        for (j = i - 1; j >= 1 && list[j] > held; --j) list[j + 1] = list[j]
        list[j + 1] = held
    }
    totalPassed = totalFailed = totalSkipped = 0
    for (i = 1; i <= programs; ++i) {
        program = list[i]
        text = program ": " (passed[program] + 0) " passed"
        if (failed[program] > 0) text = text ", " failed[program] " failed"
        if (skipped[program] > 0) text = text ", " skipped[program] " skipped"
        print text
        totalPassed += passed[program]
        totalFailed += failed[program]
        totalSkipped += skipped[program]
    }
    for (i = 1; i <= failureCount; ++i) {
        name = failures[i]
        print ""
        print "---- " status[name] ": " name " (" programOf(name) ")"
        if (name in whole && command[name] != "") print "$ " whole[name]
        printf "%s", (name in output ? output[name] : "(no output)\n")
    }
    if (failureCount > 0) print ""
    print tests " tests: " totalPassed " passed, " totalFailed " failed, " totalSkipped " skipped"
}
