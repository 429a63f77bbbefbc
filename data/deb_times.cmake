# Read by CPack before it makes each package: every time in the packages is the release's, unless
# the caller set SOURCE_DATE_EPOCH itself.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_LH_RELEASE_EPOCH}")
endif()
