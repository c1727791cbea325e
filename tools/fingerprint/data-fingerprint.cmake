# Writes the fingerprint of the game data a run's simulation reads (every file under the
# assets folder but sounds, music, fonts and notes) into a source file, at build time,
# so that the program never spends start-up time on it. A run record carries it: a
# record made on other data is refused instead of replayed into a different game.
#   cmake -DROOT=<assets> -DOUT=<file.cpp> -P data-fingerprint.cmake
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*")
list(FILTER files EXCLUDE REGEX "^(sounds|music|fonts)/")
list(FILTER files EXCLUDE REGEX "\\.md$")
list(SORT files)
set(all "")
foreach(f IN LISTS files)
  file(SHA256 "${ROOT}/${f}" digest)
  string(APPEND all "${f} ${digest}\n")
endforeach()
string(SHA256 total "${all}")
string(SUBSTRING "${total}" 0 32 short)
set(text "// Made by tools/fingerprint/data-fingerprint.cmake at build time; do not edit.\n#include \"host/platform/RunRecord.h\"\n\nnamespace host {\n\nconst char* buildDataFingerprint() { return \"${short}\"; }\n\n}  // namespace host\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
