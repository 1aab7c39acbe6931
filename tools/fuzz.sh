#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer) in
# their own build folder and runs one of them, or each in turn:
#
#   tools/fuzz.sh [TARGET [SECONDS]]      TARGET: vcard mail msg html rtf code_page pst profile tnef
#
# Without arguments every target runs for 60 s. Each target's corpus grows in
# BUILD/corpus/TARGET between runs; its seeds are gathered afresh from fuzz/seeds, the demo
# store, the tests' fixtures, the sample .pst files (../shared/pst, when there) and small stores
# written by make-pst; the msg target's from the sample item files (../shared/msg) and the .msg
# files readpst -m writes from the sample .pst files, those under 256 KiB. An input that crashes, leaks or hangs a target is saved in
# BUILD/crashes/TARGET and makes the script fail. BUILD is build-fuzz, or $TAVIMOR_FUZZ_BUILD.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIMOR_FUZZ_BUILD:-$top/build-fuzz}
all_targets=(vcard mail msg html rtf code_page pst profile tnef)

if [ $# -gt 0 ]; then
  targets=("$1")
  seconds=${2:-60}
else
  targets=("${all_targets[@]}")
  seconds=60
fi
for target in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $target "* ]] || { echo "unknown target: $target" >&2; exit 2; }
done

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVIMOR_SANITIZE=address,undefined -DTAVIMOR_FUZZ=ON
fi
ninja -C "$build" -j"${TAVIMOR_JOBS:-2}" make-pst "${targets[@]/#/fuzz_}"

# Copies the files that match into a seed folder, each under a name of its own.
gather() {
  local into=$1 from=$2
  shift 2
  [ -d "$from" ] || return 0
  find "$from" -type f \( "$@" \) -print0 | while IFS= read -r -d '' file; do
    cp "$file" "$into/$(printf '%s' "$file" | md5sum | cut -c1-16)"
  done
}

seeds_for() {
  local target=$1 dir=$build/seeds/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  gather "$dir" "$top/fuzz/seeds/$target" -name '*'
  case $target in
    vcard) gather "$dir" "$top/demo" -name '*.vcf'; gather "$dir" "$top/tests" -name '*.vcf' ;;
    mail) gather "$dir" "$top/demo" -name '*.eml' ;;
    html) gather "$dir" "$top/../shared/pst" -name 'not-a-pst.pst' ;;
    profile) gather "$dir" "$top/demo" -name 'profile' ;;
    msg)
      gather "$dir" "$top/../shared/msg" -name '*.msg' -size -256k
      local exported=$build/seeds/msg-exported pst
      for pst in ansi-test outlook dist-list; do
        [ -f "$top/../shared/pst/$pst.pst" ] || continue
        rm -rf "$exported" && mkdir -p "$exported"
        readpst -m -q -o "$exported" "$top/../shared/pst/$pst.pst" >/dev/null 2>&1 || true
        gather "$dir" "$exported" -name '*.msg' -size -256k
      done
      rm -rf "$exported"
      ;;
    tnef)
      # The winmail.dat streams of the sample mail, taken out of their MIME.
      for mail in "$top/../shared/msg"/*.eml; do
        [ -f "$mail" ] || continue
        python3 -c 'import email, sys
message = email.message_from_binary_file(open(sys.argv[1], "rb"))
for part in message.walk():
    if part.get_content_type() == "application/ms-tnef":
        open(sys.argv[2], "wb").write(part.get_payload(decode=True))' "$mail" "$dir/$(basename "$mail" .eml).dat"
      done
      ;;
    pst)
      gather "$dir" "$top/../shared/pst" -name '*.pst'
      local kind encryption
      for kind in plain html rtf mixed; do
        for encryption in none compressible high; do
          "$build/tools/make-pst" "$dir/made-$kind-$encryption.pst" --messages 3 --folders 2 \
            --contacts 2 --body-kind "$kind" --encryption "$encryption" >/dev/null
        done
        "$build/tools/make-pst" "$dir/made-$kind.ost" --format ost --messages 3 --folders 2 \
          --contacts 2 --meetings 1 --body-kind "$kind" >/dev/null
        "$top/tools/trim_data_file.py" "$dir/made-$kind.ost"
      done
      if [ -f "$top/../shared/pst/outlook-com.ost" ]; then
        cp "$top/../shared/pst/outlook-com.ost" "$dir/outlook-com.ost"
        "$top/tools/trim_data_file.py" "$dir/outlook-com.ost"
      fi
      ;;
  esac
  # What earlier faults left behind stays in the seeds.
  gather "$dir" "$top/tests/fuzz_inputs/data/$target" -name '*'
}

failed=0
summary=()
for target in "${targets[@]}"; do
  seeds_for "$target"
  corpus=$build/corpus/$target
  crashes=$build/crashes/$target
  log=$build/logs/$target.log
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  before=$(find "$crashes" -type f | wc -l)
  options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=60
           -artifact_prefix="$crashes/")
  case $target in
    mail) options+=(-dict="$top/fuzz/dictionaries/mime.dict") ;;
    vcard|html|rtf|profile) options+=(-dict="$top/fuzz/dictionaries/$target.dict") ;;
  esac
  echo "== fuzz_$target for $seconds s (log: $log)"
  status=0
  # GLib is built without frame pointers: only the slow unwinder gives the whole stack of a leak
  # in libgsf, which the suppressions match on.
  unwind=
  [ "$target" = msg ] && unwind=fast_unwind_on_malloc=0
  # Leaks in the system's own libraries are told apart by the suppressions.
  ASAN_OPTIONS=$unwind \
    LSAN_OPTIONS=suppressions=$top/tools/lsan-suppressions.txt:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" "$build/seeds/$target" \
    >"$log" 2>&1 || status=$?
  after=$(find "$crashes" -type f | wc -l)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  summary+=("$target: ${runs:-?} executions, ${edges:-?} edges, $((after - before)) new crashes")
  if [ "$status" -ne 0 ] || [ "$after" -gt "$before" ]; then
    echo "fuzz_$target failed (exit $status); what it found is in $crashes:" >&2
    grep -m1 -A12 'ERROR\|==ERROR\|runtime error\|deadly signal' "$log" >&2 || tail -20 "$log" >&2
    failed=1
  fi
done
printf '%s\n' "${summary[@]}"
exit "$failed"
