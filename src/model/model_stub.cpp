// model_stub.cpp: placeholder so the game links before the model code lands. DELETE when implementing.
#include "model/camera_pose.h"
#include "model/model.h"

CameraPoseState CameraPose;
void Material::SetDiffuse(float r, float g, float b, float a) { diffuse[0] = r; diffuse[1] = g; diffuse[2] = b; diffuse[3] = a; }
void MeshObject::ComputeNormals() {}
void MeshObject::RestoreVertices() {}
void MeshObject::DrawMeshObject() {}
bool Model::Load(const char*) { return false; }
void Model::DrawModel() {}
void Model::SetRotation(float, float, float) {}
Vector3 Model::GetPosition() const { return position; }
void Model::MorphToward(const Model&, float) {}
void Model::RestoreVertices() {}
