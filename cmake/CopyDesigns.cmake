# cmake -DSOURCE_DIR=<folder> -DTARGET_DIR=<folder> -P CopyDesigns.cmake
#
# Copies the shipped form designs (*.qvd) beside the program. Run at build
# time, so designs added later are picked up without configuring again; a
# missing or empty source folder copies nothing.
file(MAKE_DIRECTORY "${TARGET_DIR}")
if(IS_DIRECTORY "${SOURCE_DIR}")
  file(GLOB _designs "${SOURCE_DIR}/*.qvd")
  foreach(_design IN LISTS _designs)
    get_filename_component(_name "${_design}" NAME)
    file(COPY_FILE "${_design}" "${TARGET_DIR}/${_name}" ONLY_IF_DIFFERENT)
  endforeach()
endif()
