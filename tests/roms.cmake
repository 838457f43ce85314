# One test per row of tests/roms.tsv, labelled "roms", each running the real headless runner.
# A game may have two rows (title and in play); the second one's name carries its frame count.
# A cross-build starts the runner through its emulator; given VIMBRA_HOST_RUNNER (the host's own runner), every row
# also checks that the cross-built runner gives results identical to the host's.
if(TARGET vimbra-headless AND EXISTS ${CMAKE_SOURCE_DIR}/tests/roms.tsv)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/roms.tsv)
  file(STRINGS ${CMAKE_SOURCE_DIR}/tests/roms.tsv rows)
  set(names "")
  foreach(row IN LISTS rows)
    if(row MATCHES "^#" OR row STREQUAL "")
      continue()
    endif()
    string(REPLACE "\t" ";" fields "${row}")
    list(GET fields 0 family)
    list(GET fields 1 image)
    list(GET fields 2 frames)
    list(GET fields 3 press)
    list(GET fields 4 expect)
    get_filename_component(file ${image} NAME)
    set(name roms/${family}/${file})
    if(name IN_LIST names)
      set(name ${name}@${frames})
    endif()
    list(APPEND names ${name})
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tools/roms-check ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:vimbra-headless>
                     ${CMAKE_SOURCE_DIR}/../shared/roms/${image} ${frames} ${press} ${expect})
    set_tests_properties(${name} PROPERTIES LABELS roms TIMEOUT 600)
    if(VIMBRA_HOST_RUNNER)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT VIMBRA_HOST_RUNNER=${VIMBRA_HOST_RUNNER})
    endif()
  endforeach()
endif()
