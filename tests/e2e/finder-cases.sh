# The finder's transcript cases, shared by the scripts that compare another
# build's lensfind with the Linux one (under wine, under node). Source it
# after lib.sh; finder_cases writes each case's input to $work/NAME.in and
# sets `names` to the list of cases.

# The named cases: a name and the input as a printf format.
finder_named_cases=(
  Worked '70686\n31416\n4974\n'
  WorkedCrLf '70686\r\n31416\r\n4974\r\n'
  WorkedLoneCr '70686\r31416\r4974\r'
  PausesAnswered '70686\n31416\n4974\n\n\n\nx\n'
  NoLineEndAfterLastAnswer '70686\n31416\n4974'
  SmallestTriple '3\n2\n1\n'
  LargestTriple '125662\n125661\n125660\n'
  NotNumbers ' 5\n5 \n+5\n-5\n5.0\nabc\n\t7\n70686\n31416\n4974\n'
  OutOfRange '\n0\n000\n125663\n999999\n70686\n70686\n99999\n0\n31416\n31416\n40000\n4974\n'
  TooFewForTheNextQuestion '1\n2\n3\n2\n1\n'
  HugeAnswersNotWrapped '4294967297\n99999999999999999999\n4294967296\n70686\n31416\n4974\n'
  LeadingZeros '0000070686\n031416\n004974\n'
  CtrlZInAPipeIsAByte '\032\n70686\n\032\n31416\n4974\n'
  NulBytes '70\00086\n70686\n31416\n4974\n'
  EmptyInput ''
  EndAtA1 '70686\n'
  EndAtAO '70686\n31416\n'
  EndAfterRefusal '70686\nabc\n'
  OnlyRefusals 'x\ny\nz\n'
)

# finder_cases [RANDOM_COUNT]: the named cases, two lines far longer than any
# buffer, and RANDOM_COUNT (240 unless given) random valid triples
# 0 < AO < A1 < A2 < 125663 from a fixed seed: half spread over the whole
# range, half among small areas.
finder_cases() {
  local count=${1:-240} k top a2 a1 ao
  names=()
  for ((k = 0; k < ${#finder_named_cases[@]}; k += 2)); do
    # shellcheck disable=SC2059
    printf "${finder_named_cases[k + 1]}" >"$work/${finder_named_cases[k]}.in"
    names+=("${finder_named_cases[k]}")
  done

  head -c 300000 /dev/zero | tr '\0' '7' >"$work/LongNumber.in"
  printf '\n70686\n31416\n4974\n' >>"$work/LongNumber.in"
  { head -c 300000 /dev/zero | tr '\0' 'q'; printf '\n3\n2\n1\n'; } >"$work/LongText.in"
  names+=(LongNumber LongText)

  RANDOM=20261216
  for ((k = 0; k < count; ++k)); do
    if ((k % 2 == 0)); then top=125663; else top=200; fi
    random_below $((top - 3)) && a2=$((3 + REPLY))
    random_below $((a2 - 2)) && a1=$((2 + REPLY))
    random_below $((a1 - 1)) && ao=$((1 + REPLY))
    printf '%d\n%d\n%d\n' "$a2" "$a1" "$ao" >"$work/Random$k.in"
    names+=("Random$k")
  done
}

# random_below N: a number in [0, N) in REPLY. Not printed for a command
# substitution: bash 5.1 and later seed RANDOM afresh in every subshell, and
# the cases would differ from run to run.
random_below() {
  REPLY=$((((RANDOM << 15) | RANDOM) % $1))
}

# Masks the address of a well-formed runtime error line, and only that: two
# builds hold different code.
mask_address() {
  sed -E $'s/(Runtime error [ 0-9]{3} at )[0-9A-F]{8}(\r)$/\\1XXXXXXXX\\2/' "$1"
}

# compare_transcripts NAME REF OTHER LABEL: compares $work/NAME.{REF,OTHER}
# with their .err and .rc files: the exit code, standard output and standard
# error, byte for byte but for a runtime error's address.
compare_transcripts() {
  local name=$1 base=$work/$1 ref=$2 other=$3 label=$4
  compared=$((compared + 1))
  local rrc orc
  rrc=$(<"$base.$ref.rc") orc=$(<"$base.$other.rc")
  if [[ $rrc != "$orc" ]]; then
    fail "$name: exit code $orc $label, $rrc on Linux"
    echo "  input: $(od -An -c "$base.in" | head -n 2)"
    echo "  output $label: $(head -c 200 "$base.$other" | od -An -c | head -n 4)"
    echo "  errors $label: $(head -c 400 "$base.$other.err")"
  fi
  if ! cmp -s <(mask_address "$base.$ref") <(mask_address "$base.$other"); then
    fail "$name: standard output differs"
    diff <(od -c "$base.$ref") <(od -c "$base.$other") | head -n 10
  fi
  if ! cmp -s <(mask_address "$base.$ref.err") <(mask_address "$base.$other.err"); then
    fail "$name: standard error differs"
    diff <(od -c "$base.$ref.err") <(od -c "$base.$other.err") | head -n 10
  fi
}
