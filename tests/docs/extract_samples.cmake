# Writes the README's first C++ and first C sample into OUTDIR, each as two
# pieces that a test program includes: its #include lines and the rest.
#   cmake -DREADME=README.md -DOUTDIR=dir -P extract_samples.cmake
# A README without such a sample fails here, by name.
file(READ ${README} readme)

function(write_sample language stem)
  string(FIND "${readme}" "```${language}\n" open)
  if(open EQUAL -1)
    message(FATAL_ERROR "${README} has no ```${language} sample")
  endif()
  string(LENGTH "```${language}\n" fence)
  math(EXPR start "${open} + ${fence}")
  string(SUBSTRING "${readme}" ${start} -1 rest)
  string(FIND "${rest}" "```" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "the ```${language} sample of ${README} does not end")
  endif()
  string(SUBSTRING "${rest}" 0 ${close} sample)
  string(REGEX MATCHALL "#include [^\n]*\n" includes "${sample}")
  # The body keeps a blank line for each #include, and a line marker, so
  # that the compiler's messages name the README's lines.
  string(REGEX REPLACE "#include [^\n]*\n" "\n" body "${sample}")
  string(JOIN "" includes ${includes})
  string(SUBSTRING "${readme}" 0 ${start} before)
  string(REGEX MATCHALL "\n" lines "${before}")
  list(LENGTH lines line)
  math(EXPR line "${line} + 1")
  file(WRITE ${OUTDIR}/${stem}_includes.inc "${includes}")
  file(WRITE ${OUTDIR}/${stem}_body.inc "#line ${line} \"${README}\"\n${body}")
endfunction()

write_sample(cpp readme_cpp)
write_sample(c readme_c)
