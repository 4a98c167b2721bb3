# Quiet output for a build or a test run, shared by scripts/quickstart.sh and
# scripts/test.sh. Source it, then:
#
#   quiet_run build LOG COMMAND [ARG...]   # cmake --build (ninja)
#   quiet_run tests LOG COMMAND [ARG...]   # ctest --output-on-failure
#
# Runs COMMAND with its standard output and error appended to LOG, and shows
# one line of progress instead of its step lines: on a terminal a line that
# updates itself, otherwise a line that grows by a quarter at a time.
# Everything else passes through as it comes: for a build, the compiler's
# warnings and errors (ninja prints a step's own output only when it has
# some) and a failed step; for tests, the output of every failing test and
# the summary. Returns COMMAND's exit status.

# quiet_run_is_noise KIND LINE: a line that the log keeps and the screen
# does not.
quiet_run_is_noise() {
  case $1 in
    build)
      # CMake's notes when it configures again, and a build with nothing to do.
      [[ $2 == "-- "* || $2 == "ninja: no work to do." ]]
      ;;
    tests)
      # A test that starts, passes or is skipped (the summary names those
      # that did not run).
      [[ $2 =~ ^\ *Start\ +[0-9]+: || $2 =~ ^\ *[0-9]+/[0-9]+\ Test\ +#[0-9]+:.*(\ Passed|\*\*\*Skipped|\*\*\*Not\ Run\ \(Disabled\))\ +[0-9.]+\ sec$ ]]
      ;;
  esac
}

quiet_run() {
  local kind=$1 log=$2
  shift 2
  local tty=false line done_steps all_steps percent quarter shown=-1 open=false status=1
  [ -t 1 ] && tty=true
  local label=built
  [ "$kind" = tests ] && label=tested
  while IFS= read -r line; do
    if [[ $line =~ ^quiet_run\ exit\ status\ ([0-9]+)$ ]]; then
      status=${BASH_REMATCH[1]}
      continue
    fi
    printf '%s\n' "$line" >>"$log"
    done_steps=
    if [ "$kind" = build ] && [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
      done_steps=${BASH_REMATCH[1]}
      all_steps=${BASH_REMATCH[2]}
    elif [ "$kind" = tests ] && [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ Test\ +# ]]; then
      done_steps=${BASH_REMATCH[1]}
      all_steps=${BASH_REMATCH[2]}
    fi
    if [ -n "$done_steps" ]; then
      percent=$((all_steps > 0 ? done_steps * 100 / all_steps : 100))
      if $tty; then
        printf '\r  %3d%%  %d of %d %s' "$percent" "$done_steps" "$all_steps" \
          "$([ "$kind" = build ] && echo steps || echo tests)"
        open=true
      else
        quarter=$((percent / 25))
        if [ "$quarter" -ne "$shown" ]; then
          shown=$quarter
          $open || printf '  %s:' "$label"
          printf ' %d%%' "$percent"
          open=true
        fi
      fi
    fi
    # A test's own result line is noise when it passed, news when it failed.
    if [ -n "$done_steps" ] && [ "$kind" = build ]; then continue; fi
    quiet_run_is_noise "$kind" "$line" && continue
    if $open; then
      if $tty; then printf '\r\033[K'; else echo; fi
      open=false
      shown=-1
    fi
    printf '%s\n' "$line"
  done < <("$@" 2>&1; echo "quiet_run exit status $?")
  if $open; then echo; fi
  return "$status"
}
