# cmake -DROOT=source -P check_dialog_models.cmake
# Fails when a dialog's model (src/dialogs/*_model.h, *_model.cpp) reaches for widgets or the structure window: an
# include of a ui/ or window/ header, or the names QLineEdit or CGraphicsWnd. A model keeps plain values, ranges and
# messages and acts on the window through CDialogHost (app/dialog_host.h), so that its test needs neither an
# application object nor a window.
cmake_minimum_required(VERSION 3.25)
# Models still to be converted; each leaves the list when it is. A listed file that has become clean fails too, so
# that the list only shrinks.
set(not_yet_converted
  cluster_model.h cluster_model.cpp
  export_picture_model.h export_picture_model.cpp
  insert_space_model.h insert_space_model.cpp
  lattice_plane_model.h lattice_plane_model.cpp
  origin_shift_model.h origin_shift_model.cpp
  plot_range_model.h plot_range_model.cpp
  plot_scale_model.h plot_scale_model.cpp
  plot_size_model.h plot_size_model.cpp
  polyhedron_generation_model.h polyhedron_generation_model.cpp
  qtvr_options_model.h
  rotation_movie_model.h
  selection_coordinates_model.h selection_coordinates_model.cpp
  site_specification_model.h site_specification_model.cpp
  symmetry_options_model.h
  vector_model.h vector_model.cpp
  view_direction_model.h view_direction_model.cpp)
set(failures 0)
file(GLOB models ${ROOT}/src/dialogs/*_model.h ${ROOT}/src/dialogs/*_model.cpp)
foreach(model IN LISTS models)
  get_filename_component(name ${model} NAME)
  file(READ ${model} content)
  set(breaches)
  string(REGEX MATCHALL "#include \"(ui|window)/[^\"]*\"" includes "${content}")
  list(APPEND breaches ${includes})
  foreach(word QLineEdit CGraphicsWnd)
    if(content MATCHES "(^|[^A-Za-z0-9_])${word}([^A-Za-z0-9_]|$)")
      list(APPEND breaches ${word})
    endif()
  endforeach()
  if(name IN_LIST not_yet_converted)
    if(NOT breaches)
      message("src/dialogs/${name}: converted; take it off the list in cmake/check_dialog_models.cmake")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(breaches)
    string(REPLACE ";" ", " shown "${breaches}")
    message("src/dialogs/${name}: a model without widgets names ${shown}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} dialog model file(s) break the model/view split")
endif()
message("every converted dialog model is free of widgets and of the structure window")
