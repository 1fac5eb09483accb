# cmake -DROOT=source -P check_dialog_models.cmake
# Fails when a dialog's model (src/dialogs/*_model.h, *_model.cpp) reaches for widgets or the structure window: an
# include of a ui/ or window/ header, or the names QLineEdit or CGraphicsWnd. A model keeps plain values, ranges and
# messages and acts on the window through CDialogHost (app/dialog_host.h), so that its test needs neither an
# application object nor a window.
cmake_minimum_required(VERSION 3.25)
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
  if(breaches)
    string(REPLACE ";" ", " shown "${breaches}")
    message("src/dialogs/${name}: a model without widgets names ${shown}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} dialog model file(s) break the model/view split")
endif()
message("every dialog model is free of widgets and of the structure window")
