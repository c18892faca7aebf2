#!/bin/sh
# Made these samples once, with Debian's ffmpeg (bookworm, 5.1): real, short songs and the
# works' cover. Not run by the build; kept to say how the files came about.
set -eu
cd "$(dirname "$0")"
exact="-fflags +bitexact -flags:a +bitexact"
# An MP3 that comes with an ID3v2.4 tag of its own (an album), as some servers send them.
ffmpeg -nostdin -y -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=2" -ac 1 \
  -c:a libmp3lame -b:a 32k -id3v2_version 4 -metadata album="示例专辑" $exact mountain-song.mp3
# AAC in an MP4 container with its index first (faststart), untagged.
ffmpeg -nostdin -y -f lavfi -i "sine=frequency=523.25:sample_rate=22050:duration=2" -ac 1 \
  -c:a aac -b:a 32k -movflags +faststart -map_metadata -1 $exact river-song.m4a
ffmpeg -nostdin -y -f lavfi -i "color=c=0x3070b0:s=96x96" -frames:v 1 -fflags +bitexact \
  -flags +bitexact cover.jpg
