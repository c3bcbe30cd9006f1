#!/usr/bin/env bash
# Synthesises the game's sound effects, character voices and music from assets/sound and encodes
# them as MP3 into bundle/sound/<key>.mp3. Deterministic; needs no network once lame is in.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v lame >/dev/null; then
  SUDO=""; if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends lame
fi
bin=$(tools/build-tools.sh)
wav=$(mktemp -d)
trap 'rm -rf "$wav"' EXIT
"$bin/soundgen/soundgen" assets/sound "$wav"
mkdir -p bundle/sound
rm -f bundle/sound/*.mp3
for f in "$wav"/*.wav; do
  key=$(basename "$f" .wav)
  if [ "$key" = music ]; then
    # The LAME header records the encoder delay and padding, so the decoder gives back exactly the
    # rendered loop and it repeats without a gap.
    lame --quiet --noreplaygain -m j -b 160 "$f" "bundle/sound/$key.mp3"
  else
    lame --quiet --noreplaygain -m m -b 96 "$f" "bundle/sound/$key.mp3"
  fi
done
ls bundle/sound | wc -l
