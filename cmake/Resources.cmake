# vantrel_resources(<target> [INCLUDE_DIRS dir...] script.rc...)
# Checks each resource script at build time (a faulty script fails the build with "file:line: message")
# and embeds it, the files it includes and the images it names into <target>. Give it the executable
# (or shared library) itself: the embedded scripts register themselves when the program starts.
function(vantrel_resources target)
  cmake_parse_arguments(A "" "" "INCLUDE_DIRS" ${ARGN})
  set(include_args)
  foreach(dir IN LISTS A_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND include_args -I "${dir}")
  endforeach()
  foreach(script IN LISTS A_UNPARSED_ARGUMENTS)
    get_filename_component(script "${script}" ABSOLUTE)
    get_filename_component(name "${script}" NAME_WE)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/vantrel_resources/${target}/${name}_rc.cpp")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND rccheck ${include_args} -o "${output}" -d "${output}.d" "${script}"
      DEPENDS rccheck "${script}"
      DEPFILE "${output}.d"
      COMMENT "Checking and embedding resource script ${name}.rc"
      VERBATIM)
    target_sources(${target} PRIVATE "${output}")
    # Generated data with its own file-local names: compiled on its own in unity builds.
    set_source_files_properties("${output}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  target_link_libraries(${target} PRIVATE platform_resources)
endfunction()
