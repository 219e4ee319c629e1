# Copies the sounds and tunes (not the score file, which holds whoever
# played there) from FROM to TO.
file(GLOB sounds ${FROM}/*.wav ${FROM}/*.mid)
if(NOT sounds)
  message(FATAL_ERROR "No sounds in ${FROM}: build the Linux target sounds first")
endif()
file(COPY ${sounds} DESTINATION ${TO})
