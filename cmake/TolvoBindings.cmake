# The internal-call bindings: every binding table of the tree (<Folder>/<Stem>.bindings) goes through the one
# generator (Tools/BindingGenerator, whose README describes the tables) whenever a table or the generator
# changes. Outputs live under ${TOLVO_BINDINGS_OUT}, at each table's folder relative to the source root:
# <Stem>.gen.h/.gen.cpp (wrappers and registration), <Stem>.gen.cs (the extern declarations, compiled into the
# table's assembly), and at the top BindingManifest.txt and CoreBindingsRegistration.gen.cpp.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TOLVO_BINDINGS_OUT ${CMAKE_BINARY_DIR}/Bindings)
set(TOLVO_BINDING_GENERATOR ${PROJECT_SOURCE_DIR}/Tools/BindingGenerator/generate_bindings.py)
file(GLOB_RECURSE TOLVO_BINDING_TABLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Runtime/*.bindings
  ${PROJECT_SOURCE_DIR}/Modules/*.bindings)
list(SORT TOLVO_BINDING_TABLES)

set(binding_outputs ${TOLVO_BINDINGS_OUT}/BindingManifest.txt ${TOLVO_BINDINGS_OUT}/CoreBindingsRegistration.gen.cpp)
foreach(table ${TOLVO_BINDING_TABLES})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${table})
  get_filename_component(folder ${relative} DIRECTORY)
  get_filename_component(stem ${table} NAME_WE)
  set(base ${TOLVO_BINDINGS_OUT}/${folder}/${stem})
  list(APPEND binding_outputs ${base}.gen.h ${base}.gen.cpp ${base}.gen.cs)
  # The C# declarations join their assembly's sources; the C++ joins the table's library, or its tests.
  file(STRINGS ${table} assembly_line REGEX "^assembly +[^ ]+\\.dll" LIMIT_COUNT 1)
  string(REGEX REPLACE "^assembly +([^ ]+)\\.dll.*" "\\1" assembly "${assembly_line}")
  string(REPLACE "." "_" assembly "${assembly}")
  set_property(GLOBAL APPEND PROPERTY TOLVO_BINDINGS_CS_${assembly} ${base}.gen.cs)
  file(STRINGS ${table} registry_line REGEX "^registry +[a-z]+" LIMIT_COUNT 1)
  string(REGEX REPLACE "^registry +([a-z]+).*" "\\1" registry "${registry_line}")
  set_property(GLOBAL APPEND PROPERTY TOLVO_BINDINGS_CPP_${registry}_${folder} ${base}.gen.cpp)
endforeach()
add_custom_command(OUTPUT ${binding_outputs}
  COMMAND Python3::Interpreter ${TOLVO_BINDING_GENERATOR} --root ${PROJECT_SOURCE_DIR} --out ${TOLVO_BINDINGS_OUT}
          ${TOLVO_BINDING_TABLES}
  DEPENDS ${TOLVO_BINDING_GENERATOR} ${TOLVO_BINDING_TABLES}
  COMMENT "Generating the internal-call bindings" VERBATIM)
add_custom_target(TolvoBindings DEPENDS ${binding_outputs})

# The C# declarations of an assembly ("TolvoEngine.CoreModule.dll" -> its .gen.cs files).
function(tolvo_binding_csharp out assembly)
  string(REGEX REPLACE "\\.dll$" "" name "${assembly}")
  string(REPLACE "." "_" name "${name}")
  get_property(files GLOBAL PROPERTY TOLVO_BINDINGS_CS_${name})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# tolvo_binding_sources(<library> [TESTS <target>...]): the generated wrappers of the tables in the current
# folder: "registry core" and "registry none" tables into the library, "registry test" tables into the tests
# and benchmarks given.
function(tolvo_binding_sources library)
  cmake_parse_arguments(ARG "" "" "TESTS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(registry core none)
    get_property(files GLOBAL PROPERTY TOLVO_BINDINGS_CPP_${registry}_${folder})
    if(files)
      target_sources(${library} PRIVATE ${files})
    endif()
  endforeach()
  target_include_directories(${library} PUBLIC ${TOLVO_BINDINGS_OUT})
  add_dependencies(${library} TolvoBindings)
  get_property(test_files GLOBAL PROPERTY TOLVO_BINDINGS_CPP_test_${folder})
  foreach(target ${ARG_TESTS})
    if(TARGET ${target})
      if(test_files)
        target_sources(${target} PRIVATE ${test_files})
      endif()
      add_dependencies(${target} TolvoBindings)
    endif()
  endforeach()
endfunction()

if(TOLVO_BUILD_TESTS)
  add_test(NAME BindingGeneratorTests
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/Tools/BindingGenerator/generate_bindings_test.py)
endif()
