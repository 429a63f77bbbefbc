# Run by CPack on its staging tree before the Debian packages are made: the game's program moves
# from usr/bin to usr/games, where Debian keeps games, without its .comment section. It still
# finds its assets at ../share/little-hooves/assets.
file(GLOB_RECURSE _lh_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/little-hooves")
if(NOT _lh_programs)
  file(GLOB_RECURSE _lh_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/little-hooves")
endif()
foreach(program IN LISTS _lh_programs)
  get_filename_component(bin "${program}" DIRECTORY)
  get_filename_component(usr "${bin}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${program}" "${usr}/games/little-hooves")
  # The compiler's version in .comment is of no use to a user (Debian's own packages drop it).
  if(CPACK_LH_OBJCOPY)
    execute_process(COMMAND ${CPACK_LH_OBJCOPY} --remove-section=.comment "${usr}/games/little-hooves"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "objcopy could not drop .comment from ${usr}/games/little-hooves")
    endif()
  endif()
  file(GLOB _lh_rest "${bin}/*")
  if(NOT _lh_rest)
    file(REMOVE_RECURSE "${bin}")
  endif()
endforeach()
if(NOT _lh_programs)
  message(FATAL_ERROR "no usr/bin/little-hooves under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
